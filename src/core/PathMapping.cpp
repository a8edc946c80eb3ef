#include "core/PathMapping.h"

#include "core/Conversions.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

bool Exists(const std::string& name)
{
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& name)
{
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of the folder that equals the component without regard to case,
// or "" when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& component)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (SameText(entryName, component) && (best.empty() || entryName < best)) best = entryName;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::string ResolvePath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    path.erase(std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }), path.end());
    if (path.empty() || Exists(path)) return path;

    const bool absolute = path.front() == '/';
    const bool trailing = path.back() == '/';
    std::string result = absolute ? "/" : "";
    bool matching = true;
    size_t position = 0;
    while (position < path.size()) {
        size_t end = path.find('/', position);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(position, end - position);
        position = end + 1;
        if (component.empty()) continue;

        if (matching && component != "." && component != "..") {
            if (!Exists(result + component)) {
                const std::string match =
                    IsDirectory(result.empty() ? "." : result) ? MatchInFolder(result, component) : "";
                if (match.empty())
                    matching = false;
                else
                    component = match;
            }
        }
        result += component;
        if (position < path.size() || trailing) result += '/';
    }
    return result;
}

bool FileExists(const std::string& name)
{
    if (name.empty()) return false;
    struct stat info {};
    return ::stat(ResolvePath(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

namespace {

size_t ExtensionStart(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string::npos;
    return dot;
}

}  // namespace

std::string ExtractFileName(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ExtractFileExt(const std::string& path)
{
    const size_t dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
    const size_t dot = ExtensionStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}
