/*
 * Turns the raw return addresses the process watch records into function names and folds them into
 * a report. nameSite walks a site's frames innermost first. frameAt maps each frame to its loaded
 * object with dladdr, then to a function through that object's ELF symbol table, which is read
 * once and cached, and demangles the name. isRuntime drops libc and the watch library's own
 * frames, and isFramework decides whether a frame in the plug-in's binary belongs to the plug-in's
 * own code or to its framework. describe then sums sites that share an owner, kind, caller and
 * entry into one line each.
 */
#include "tests/host/watch/CallSites.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace
{
struct Symbol
{
    // start is the symbol's st_value, which is relative to the object's load base, so find is
    // given addresses with dli_fbase already subtracted.
    std::uint64_t start, size;
    std::string name;
};

// The functions of one binary by address, from its full symbol table (the plug-in's
// binary exports only its entry points), else from its dynamic one.
class SymbolTable
{
public:
    explicit SymbolTable(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        // A missing or unreadable file gives no bytes, so the table stays empty and find returns
        // an empty name for every offset.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof(Elf64_Ehdr))
            return;
        const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
        // The whole section header table must lie inside the file before any header is read.
        if (header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > bytes.size())
            return;
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
        // The full symbol table is tried first; the dynamic one is read only when the full one
        // yields no function at all.
        for (const Elf64_Word type : { SHT_SYMTAB, SHT_DYNSYM })
        {
            for (unsigned i = 0; i < header->e_shnum; ++i)
                if (sections[i].sh_type == type)
                    read(bytes, sections[i], sections[sections[i].sh_link]);
            if (!symbols.empty())
                break;
        }
        // Sorted by start address so that find can binary-search.
        std::sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    }

    // The function that holds an offset into the binary, or an empty name.
    std::string find(std::uint64_t offset) const
    {
        // upper_bound gives the first symbol that starts after the offset, so the one before it is
        // the only candidate. With symbols at 0x100 (size 0x20) and 0x200, offset 0x110 finds the
        // first, while 0x130 falls in the gap and gives an empty name.
        auto after = std::upper_bound(symbols.begin(), symbols.end(), offset,
                                      [](std::uint64_t value, const Symbol& symbol) { return value < symbol.start; });
        if (after == symbols.begin())
            return {};
        const auto& symbol = *std::prev(after);
        // A zero-size symbol is treated as one byte long, so only its exact start address matches.
        return offset < symbol.start + std::max<std::uint64_t>(symbol.size, 1) ? symbol.name : std::string();
    }

private:
    void read(const std::vector<char>& bytes, const Elf64_Shdr& table, const Elf64_Shdr& names)
    {
        // A symbol or string table that runs past the end of the file is skipped whole.
        if (table.sh_offset + table.sh_size > bytes.size() || names.sh_offset + names.sh_size > bytes.size())
            return;
        const auto* entries = reinterpret_cast<const Elf64_Sym*>(bytes.data() + table.sh_offset);
        for (std::size_t i = 0; i < table.sh_size / sizeof(Elf64_Sym); ++i)
        {
            const auto& entry = entries[i];
            const auto type = ELF64_ST_TYPE(entry.st_info);
            // Keeps only defined functions, plain or indirect, with a non-zero address and a name
            // offset inside the string table.
            if ((type == STT_FUNC || type == STT_GNU_IFUNC) && entry.st_shndx != SHN_UNDEF && entry.st_value != 0 &&
                entry.st_name < names.sh_size)
                symbols.push_back({ entry.st_value, entry.st_size, bytes.data() + names.sh_offset + entry.st_name });
        }
    }

    std::vector<Symbol> symbols;
};

std::string demangled(const std::string& name)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so free releases it. A name that fails to
    // demangle, such as a plain C symbol, is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && text != nullptr ? std::string(text.get()) : name;
}

struct Frame
{
    std::string object, function;
};

Frame frameAt(void* address)
{
    // One symbol table per object path, built on the first frame that lands in it and kept for the
    // rest of the process.
    static std::map<std::string, SymbolTable> tables;
    Dl_info info{};
    // A return address points past its call: look up the call itself.
    const auto call = reinterpret_cast<std::uintptr_t>(address) - 1;
    if (dladdr(reinterpret_cast<void*>(call), &info) == 0 || info.dli_fname == nullptr)
        return { "?", "?" };
    const std::string object = info.dli_fname;
    auto table = tables.find(object);
    if (table == tables.end())
        table = tables.emplace(object, SymbolTable(object)).first;
    // The address minus the load base is the offset the symbol table is keyed by.
    auto name = table->second.find(call - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    // When the ELF tables hold nothing at this address, dladdr's nearest exported symbol is used
    // instead.
    if (name.empty() && info.dli_sname != nullptr)
        name = info.dli_sname;
    return { object, name.empty() ? "?" : demangled(name) };
}

std::string fileName(const std::string& path)
{
    // With no slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // returned.
    return path.substr(path.find_last_of('/') + 1);
}

// The C and C++ runtime and the watch itself: the frames between a call and its caller.
bool isRuntime(const std::string& object)
{
    const auto name = fileName(object);
    // Matched as prefixes of the file name, so versioned files such as libc.so.6 count as well.
    for (const char* runtime : { "libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libnubo_process_watch.so" })
        if (name.rfind(runtime, 0) == 0)
            return true;
    return false;
}

// A function's qualified name: a demangled signature without its return type and
// parameters.
std::string qualifiedName(std::string signature)
{
    // The anonymous-namespace marker holds a space and a parenthesis, which would otherwise be
    // taken as the end of the return type or the start of the parameter list.
    const std::string anonymous = "(anonymous namespace)";
    for (auto at = signature.find(anonymous); at != std::string::npos; at = signature.find(anonymous))
        signature.replace(at, anonymous.size(), "{anonymous}");
    // depth counts angle brackets, so spaces and parentheses inside template arguments are
    // ignored. For "void a::b<int (x)>::f(int)", the space at 4 sets start to 5, the bracketed
    // part is skipped, and the '(' after f returns "a::b<int (x)>::f".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < signature.size(); ++i)
    {
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ' ' && !(i >= 8 && signature.compare(i - 8, 8, "operator") == 0))
            start = i + 1; // after a return type, not inside a conversion's name
        else if (depth == 0 && c == '(')
            return signature.substr(start, i - start);
    }
    return signature.substr(start);
}

bool isFramework(const std::string& function)
{
    // The check runs on the qualified name, so a plug-in function that merely returns a std type
    // is not taken for framework code.
    const auto name = qualifiedName(function);
    for (const char* prefix : { "juce::", "Steinberg::", "std::", "__gnu_cxx::", "VST3::" })
        if (name.rfind(prefix, 0) == 0)
            return true;
    // The module's exported entry points and frames with no name count as framework, never as the
    // plug-in's own code.
    for (const char* entry : { "GetPluginFactory", "ModuleEntry", "ModuleExit", "?" })
        if (name == entry)
            return true;
    return false;
}
} // namespace

const char* ownerName(CallOwner owner)
{
    switch (owner)
    {
        case CallOwner::plugin: return "Nubo";
        case CallOwner::framework: return "framework (plug-in)";
        case CallOwner::host: break;
    }
    return "host";
}

const char* kindName(int kind)
{
    static const char* const names[nuboWatchKinds] = {
        "malloc",       "calloc",          "realloc",    "free",        "aligned_alloc",  "posix_memalign", "memalign",
        "operator new", "operator delete", "mutex lock", "rwlock lock", "condition wait", "semaphore wait", "spin lock"
    };
    // Any kind outside the table prints as "?".
    return kind >= 0 && kind < nuboWatchKinds ? names[kind] : "?";
}

NamedSite nameSite(const NuboWatchSite& site, const std::string& pluginBinary)
{
    NamedSite named;
    named.kind = site.kind;
    named.count = site.count;
    std::string innermostOwn, outermostPlugin;
    // Frames come innermost first, in the order backtrace gave them.
    for (int i = 0; i < site.frameCount; ++i)
    {
        const auto frame = frameAt(site.frames[i]);
        if (isRuntime(frame.object))
            continue;
        // The caller is the first frame outside the runtime, whichever binary it lies in.
        if (named.caller.empty())
        {
            named.caller = frame.function;
            named.callerObject = fileName(frame.object);
        }
        if (fileName(frame.object) != pluginBinary)
            continue;
        // Overwritten at each plug-in frame, so after the loop it holds the plug-in frame furthest
        // out, where the host entered.
        outermostPlugin = frame.function;
        if (innermostOwn.empty() && !isFramework(frame.function))
            innermostOwn = frame.function;
    }
    // With any non-framework plug-in frame the site is the plug-in's. With plug-in frames that are
    // all framework it is the framework's. With no frame in the plug-in's binary it is the host's.
    named.owner = !innermostOwn.empty()      ? CallOwner::plugin
                  : !outermostPlugin.empty() ? CallOwner::framework
                                             : CallOwner::host;
    named.entry = named.owner == CallOwner::plugin ? innermostOwn : outermostPlugin;
    return named;
}

std::string describe(const std::vector<NamedSite>& sites)
{
    // Sites that differ only in callers further out are one line, by owner and kind.
    using Line = std::tuple<CallOwner, int, std::string, std::string, std::string>;
    // A tuple key makes the map sort the lines by owner, then kind, caller, object and entry,
    // while summing the counts of sites that differ only in frames further out.
    std::map<Line, long> lines;
    for (const auto& site : sites)
        lines[{ site.owner, site.kind, site.caller, site.callerObject, site.entry }] += site.count;

    std::ostringstream text;
    for (const auto& [line, count] : lines)
    {
        const auto& [owner, kind, caller, object, entry] = line;
        text << count << " x " << kindName(kind) << " [" << ownerName(owner) << "] in " << caller << " (" << object
             << ")";
        // The entry is printed only when it adds something the caller does not already say.
        if (!entry.empty() && entry != caller)
            text << " <- " << entry;
        text << "\n";
    }
    return text.str();
}
