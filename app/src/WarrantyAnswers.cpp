#include "WarrantyAnswers.h"

namespace {

// The answer comes to us in the ANSI code page: a brace byte may be the second half of a
// double-byte character there, and only real braces are taken out.
CString WithoutBraces(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    char c = text[i];
    if (::IsDBCSLeadByte((BYTE)c) && i + 1 < text.GetLength()) {
      out += c;
      out += text[++i];
    } else if (c != '{' && c != '}') {
      out += c;
    }
  }
  return out;
}

// The piece without its first `skip` characters, cut before its first blank when cutAtBlank.
CString ValueAfter(const CString& piece, int skip, bool cutAtBlank) {
  CString value = piece.Mid(skip);
  int blank = cutAtBlank ? value.Find(' ') : -1;
  return blank >= 0 ? value.Left(blank) : value;
}

// Digits at the start of the text; long runs stop short of overflowing.
int DecimalPrefix(const CString& text) {
  int value = 0;
  for (int i = 0; i < text.GetLength() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// The text after marker up to the first of the ends found after it (or the end of the body);
// empty when the marker is absent.
CString Member(const CString& body, const char* marker, const char* end) {
  int at = body.Find(marker);
  if (at < 0) return CString();
  int from = at + (int)strlen(marker);
  int stop = body.Find(end, from);
  return stop < 0 ? body.Mid(from) : body.Mid(from, stop - from);
}

UpgradeOffer ParseOffer(const CString& answer, const char* marker) {
  UpgradeOffer offer;
  int at = answer.Find(marker);
  if (at < 0) return offer;
  int open = answer.Find('{', at);
  int close = answer.Find("},", open + 1);
  if (close < 0) return offer;  // an object that does not end with "}," has no body
  CString body = answer.Mid(open + 1, close - open - 1);
  CString need = Member(body, "\"NeedUpdate\":", ",");
  need.MakeLower();
  offer.need = need.Find("true") >= 0;
  offer.title = Member(body, "\"Title\":\"", "\",");
  offer.address = Member(body, "\"Url\":\"", "\"");
  return offer;
}

}  // namespace

WarrantyInfo ParseWarrantyText(const CString& answer) {
  WarrantyInfo info;
  CString text = WithoutBraces(answer);
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(',', start);
    CString piece = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
    if (piece.Find("days:") >= 0)
      info.days = ValueAfter(piece, 5, false);
    else if (piece.Find("starttime:") >= 0)
      info.start = ValueAfter(piece, 10, true);
    else if (piece.Find("endtime:") >= 0)
      info.end = ValueAfter(piece, 8, true);
    else if (piece.Find("per:") >= 0)
      info.percentage = DecimalPrefix(ValueAfter(piece, 4, false));
    else if (piece.Find("ProductType:") >= 0) {
      if (piece.Find("笔记本") >= 0) info.notebook = 1;
    } else if (piece.Find("ModelTypeName:") >= 0)
      info.modelName = ValueAfter(piece, 14, false);
    if (comma < 0) break;
    start = comma + 1;
  }
  return info;
}

UpgradeInfo ParseUpgradeAnswer(const CString& answer) {
  UpgradeInfo info;
  info.disk = ParseOffer(answer, "\"DiskResult\":{\"");
  info.memory = ParseOffer(answer, "\"MemResult\":{\"");
  info.windows8 = ParseOffer(answer, "\"Win8Result\":{");
  return info;
}
