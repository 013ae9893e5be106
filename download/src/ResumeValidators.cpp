/*
 * Records which remote file a partial download came from, so that a later attempt can tell whether
 * it is still the same. OfAnswer takes tag, date and length from an HTTP answer, Save writes them
 * to a small text file named after the temporary file, and Load reads them back. Matches compares
 * two records locally, while IfRangeHeader leaves the decision to the server.
 */
#include "ResumeValidators.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarvil {

namespace {

// Longer values are not kept: a server's validators are short.
const DWORD kLongestValue = 200;
// The file holds three short lines; anything longer is not ours.
const long kLongestFile = 1024;

// Save writes these prefixes and Load recognises lines by them, so changing one makes Load refuse
// existing files.
const char kTag[] = "ETag: ";
const char kDate[] = "Last-Modified: ";
const char kLength[] = "Length: ";

// One header of the answer; false when it is missing or too long.
bool ReadHeader(HINTERNET request, DWORD query, std::string* out) {
    char value[kLongestValue + 1] = {0};
    DWORD size = sizeof value;
    if (!HttpQueryInfoA(request, query, value, &size, NULL)) return false;
    out->assign(value, size);
    return true;
}

bool StartsWith(const std::string& line, const char* prefix, std::string* rest) {
    size_t n = strlen(prefix);
    if (line.compare(0, n, prefix) != 0) return false;
    *rest = line.substr(n);
    return true;
}

}  // namespace

ResumeValidators ResumeValidators::OfAnswer(HINTERNET request, DWORD length) {
    ResumeValidators v;
    v.length = length;
    bool hasTag = ReadHeader(request, HTTP_QUERY_ETAG, &v.etag);
    // A header too long to keep discards the whole record, since dropping it alone would hide a
    // difference from Matches; a missing header just leaves its field empty.
    if (!hasTag && GetLastError() == ERROR_INSUFFICIENT_BUFFER) return ResumeValidators();
    bool hasDate = ReadHeader(request, HTTP_QUERY_LAST_MODIFIED, &v.lastModified);
    if (!hasDate && GetLastError() == ERROR_INSUFFICIENT_BUFFER) return ResumeValidators();
    if (!hasTag) v.etag.clear();
    if (!hasDate) v.lastModified.clear();
    return v;
}

// A tag starting with W/ is weak and does not promise identical bytes, so it cannot guard a byte
// range.
bool ResumeValidators::HasStrongTag() const { return !etag.empty() && etag.compare(0, 2, "W/") != 0; }

bool ResumeValidators::Matches(const ResumeValidators& other) const {
    return length == other.length && etag == other.etag && lastModified == other.lastModified;
}

std::string ResumeValidators::IfRangeHeader() const {
    if (HasStrongTag()) return "If-Range: " + etag + "\r\n";
    if (!lastModified.empty()) return "If-Range: " + lastModified + "\r\n";
    return std::string();
}

std::string ResumeValidators::PathFor(const char* tempPath) { return std::string(tempPath) + ".validators"; }

bool ResumeValidators::Load(const std::string& path, ResumeValidators* out) {
    *out = ResumeValidators();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char text[kLongestFile + 1];
    // The spare byte exposes oversized files: getting 1025 bytes means the file exceeds the 1024
    // allowed.
    size_t got = fread(text, 1, sizeof text, f);
    fclose(f);
    if (got == 0 || got > (size_t)kLongestFile) return false;
    std::string all(text, got);
    bool hasLength = false;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find("\r\n", pos);
        if (end == std::string::npos) return false;
        std::string line = all.substr(pos, end - pos), value;
        pos = end + 2;
        if (StartsWith(line, kTag, &value)) {
            out->etag = value;
        } else if (StartsWith(line, kDate, &value)) {
            out->lastModified = value;
        } else if (StartsWith(line, kLength, &value)) {
            char* stop = nullptr;
            unsigned long n = strtoul(value.c_str(), &stop, 10);
            // Refuses trailing characters, zero and anything above 2147483647, which also catches
            // the value strtoul returns on overflow.
            if (value.empty() || *stop || n == 0 || n > 0x7FFFFFFFul) return false;
            out->length = (DWORD)n;
            hasLength = true;
        } else {
            return false;
        }
    }
    if (!hasLength || !out->Known()) {
        *out = ResumeValidators();
        return false;
    }
    return true;
}

bool ResumeValidators::Save(const std::string& path) const {
    // Deletes the record of an earlier download, which Load could otherwise take for this one's.
    if (!Known()) {
        DeleteFileA(path.c_str());
        return true;
    }
    std::string text;
    if (!etag.empty()) text += kTag + etag + "\r\n";
    if (!lastModified.empty()) text += kDate + lastModified + "\r\n";
    text += kLength + std::to_string(length) + "\r\n";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write, and a failed flush
    // counts as failure.
    ok = fclose(f) == 0 && ok;
    if (!ok) DeleteFileA(path.c_str());
    return ok;
}

}  // namespace zarvil
