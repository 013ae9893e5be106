// The statistics report posted as a form.
#include <gtest/gtest.h>

#include "StatisticsPost.h"
#include "TestClient.h"

using namespace corvane_test;

// The whole body is compared as one string, so field order and the fixed fields count as much as
// the values. The counts 5, 2 and 1 differ, which exposes swapped arguments. An empty version
// still sends "clientversion=" with nothing after it.
TEST(StatisticsForm, BodyFieldsInOrderAndEncoded) {
    struct Case {
        const char* name;
        const char* sn;
        const char* version;
        std::string body;
    } cases[] = {
        {"plain", "X1", "3.5.0.1225",
         "p=tessaroservinfor&s=1&f=14&sn=X1&dcount=5&ucount=2&icount=1&clientversion=3.5.0.1225&fromsys=3"},
        // A field separator or an equals sign in a value stays inside its field.
        {"separators", "A&fromsys=9", "1 2+3",
         "p=tessaroservinfor&s=1&f=14&sn=A%26fromsys%3D9&dcount=5&ucount=2&icount=1&clientversion=1%202%2B3&fromsys=3"},
        // Code page 936 bytes of "中" are encoded as they are.
        {"chinese", "中", "", "p=tessaroservinfor&s=1&f=14&sn=%D6%D0&dcount=5&ucount=2&icount=1&clientversion=&fromsys=3"},
    };
    // A space must become %20 and a plus %2B: "1 2+3" gives 1%202%2B3. The Chinese case needs
    // string literals compiled to code page 936, since UTF-8 bytes would give %E4%B8%AD instead of
    // %D6%D0.
    for (const Case& c : cases) EXPECT_EQ(c.body, StatisticsFormBody(c.sn, 5, 2, 1, c.version)) << c.name;
}

TEST(StatisticsForm, PostedToTheWebServiceHost) {
    TestClient t("statistics", kLogService);
    t.client->CDDriverCountLog("X1", 5, 2, 1, "3.5.0.1225", "3");
    // The case prefix is part of settings.host, so the form lands below it too, but on a different
    // path from the client's SOAP endpoint in t.path. That lets the two be counted separately.
    const std::string path = CasePrefix("statistics") + "/webservice/api/tessaro.aspx";
    ASSERT_EQ(1, StandIn::RequestCount(path));
    StandIn::Reply r = StandIn::Request(path);
    EXPECT_EQ("POST", r.headers["X-Standin-Method"]);
    EXPECT_EQ("p=tessaroservinfor&s=1&f=14&sn=X1&dcount=5&ucount=2&icount=1&clientversion=3.5.0.1225&fromsys=3", r.body);
    // A substring search lets the header carry a charset suffix.
    EXPECT_NE(std::string::npos, r.headers["X-Standin-Header-Content-Type"].find("application/x-www-form-urlencoded"));
    EXPECT_EQ("zh-cn", r.headers["X-Standin-Header-Accept-Language"]);
    // Statistics do not go through the SOAP exchange: no pause, no SOAP request.
    EXPECT_EQ(0, StandIn::RequestCount(t.path));
    EXPECT_TRUE(t.pause.Pauses().empty());
}

TEST(StatisticsForm, UnreachableOrSilentServerEndsThePost) {
    EXPECT_FALSE(PostStatisticsForm("http://127.0.0.1:1/webservice/api/tessaro.aspx", "p=1", 2000));
    EXPECT_FALSE(PostStatisticsForm("not a url", "p=1", 2000));
    const std::string path = CasePrefix("statistics-silent") + "/webservice/api/tessaro.aspx";
    StandIn::SetFault(path, "stall", 0, 0, 500, 3);
    EXPECT_FALSE(PostStatisticsForm(StandIn::Url(path), "p=1", 300));
    // One request only: unlike the SOAP calls, a post that times out is not sent again.
    EXPECT_EQ(1, StandIn::RequestCount(path));
    EXPECT_TRUE(PostStatisticsForm(StandIn::Url(CasePrefix("statistics-ok") + "/webservice/api/tessaro.aspx"), "p=1", 2000));
}
