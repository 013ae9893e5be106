// What ties a temporary file to the remote file it was started from: the entity tag and the
// last-modified date of the answer that started it, and the remote file's length. They are
// kept in a small file beside the temporary file, sent with a resumed request (If-Range) and
// compared with the size request's answer, so that the bytes of a file that changed on the
// server are never followed by the rest of another.
#pragma once
#include <windows.h>
#include <wininet.h>
#include <string>

namespace zarvil {

struct ResumeValidators {
    std::string etag;          // as the server sent it, quotes included
    std::string lastModified;  // the HTTP date text
    DWORD length = 0;          // the remote file's length

    // The validators of an answer; none when a value is missing or too long to keep.
    static ResumeValidators OfAnswer(HINTERNET request, DWORD length);

    // A weak tag only promises an equivalent file, not the same bytes: it does not count.
    bool HasStrongTag() const;
    // Whether there is anything that could tell a changed file from the same one.
    bool Known() const { return HasStrongTag() || !lastModified.empty(); }
    // Every value equal, known or not.
    bool Matches(const ResumeValidators& other) const;
    // The same remote file for certain: known validators, all equal.
    bool SameFileAs(const ResumeValidators& other) const { return Known() && Matches(other); }
    // "If-Range: <tag or date>\r\n", empty when nothing is known.
    std::string IfRangeHeader() const;

    // The file beside a temporary file ("<temporary name>.validators").
    static std::string PathFor(const char* tempPath);
    // False when the file is missing, too long or unreadable (the validators are then unknown).
    static bool Load(const std::string& path, ResumeValidators* out);
    // Writes the file, or removes it when nothing is known.
    bool Save(const std::string& path) const;
};

}  // namespace zarvil
