#pragma once

// The sound library's preset documents as compiled in from presets/library at build time.
namespace LibraryDocuments
{
struct Document
{
    const char* path;           // "<Category>/<Name>.xml"
    const unsigned char* bytes; // the file's UTF-8, followed by a zero byte that size does not count
    int size;
};

extern const Document documents[];
extern const int count;
} // namespace LibraryDocuments
