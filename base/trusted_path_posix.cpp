// The strict-modes walk: the path is resolved one name at a time, as the system does, so that
// each folder the system would pass through is looked at, the folders that hold links and
// those their targets lead through included, before anything below is believed.
#include "base/trusted_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace vilkotti {
namespace {

// Linux's own limit on links followed while resolving one path.
constexpr int kMaxLinks = 40;

std::deque<std::string> namesOf(const std::string& path)
{
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = path.find('/', at);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > at)
            names.push_back(path.substr(at, stop - at));
        at = stop + 1;
    }
    return names;
}

std::string parentOf(const std::string& folder)
{
    const std::size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + '/' + name;
}

// The ids of this process's user namespace, as "inside outside count" ranges.
struct IdRange
{
    unsigned long inside = 0, outside = 0, count = 0;
};

std::vector<IdRange> userIdMap()
{
    std::vector<IdRange> ranges;
    std::ifstream map("/proc/self/uid_map");
    IdRange range;
    while (map >> range.inside >> range.outside >> range.count)
        ranges.push_back(range);
    return ranges;
}

unsigned long overflowUserId()
{
    std::ifstream file("/proc/sys/kernel/overflowuid");
    unsigned long id = 0;
    return file >> id ? id : 65534;
}

// The overflow id stands for owners that are not mapped into this user namespace only when
// neither it nor the machine's root is mapped: then the machine's root shows as it, and nobody
// inside can be it or write as it (the kernel grants no capability over an unmapped owner's
// files). Outside any user namespace the whole range is mapped, and it is an ordinary user.
bool overflowIdIsUnmapped(unsigned long overflow)
{
    const std::vector<IdRange> ranges = userIdMap();
    if (ranges.empty())
        return false; // no /proc: nothing is known, nothing is granted
    // The machine's root is mapped where a range starts at outside id 0; the overflow id
    // where a range covers it inside.
    return std::none_of(ranges.begin(), ranges.end(), [overflow](const IdRange& range) {
        return (range.outside == 0 && range.count > 0)
            || (overflow >= range.inside && overflow - range.inside < range.count);
    });
}

bool ownerIsTrusted(uid_t owner, unsigned trustedOwner)
{
    if (owner == 0 || owner == trustedOwner)
        return true;
    static const unsigned long overflow = overflowUserId();
    static const bool unmapped = overflowIdIsUnmapped(overflow);
    return unmapped && owner == overflow;
}

std::string resolvedFolder(const std::string& path)
{
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

// Whether the rule checks a folder: every one, or those from `top` down.
bool isChecked(const std::string& folder, const std::string& top)
{
    return top == "/" || folder == top || folder.starts_with(top + '/');
}

// Looks at a folder on the way, noting in `trust` what is wrong; false once the walk must stop.
bool checkFolder(const std::string& folder, const struct stat& info, const TrustRule& rule,
    const std::string& top, PathTrust& trust)
{
    if (!S_ISDIR(info.st_mode)) {
        trust.problem = trust.reason = folder + " is not a folder";
        return false;
    }
    if (!isChecked(folder, top))
        return true;
    const Distrust distrust = distrustOf(folder, info, rule);
    trust.problem = distrust.problem;
    trust.reason = distrust.reason;
    if (trust.unsearchable.empty() && (info.st_mode & S_IXOTH) == 0) {
        trust.unsearchable = folder;
        trust.unsearchableMode = info.st_mode;
    }
    return trust.problem.empty();
}

// The path from "/": a relative one is taken from the working folder.
std::string absolutePath(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    char here[PATH_MAX];
    return (::getcwd(here, sizeof here) ? std::string(here) : std::string()) + '/' + path;
}

// An entry the walk cannot look at (error `number`): a missing one ends the walk with the rest
// of the path missing, any other error is the problem.
void noteUnseen(const std::string& entry, const std::string& folder, int number, PathTrust& trust)
{
    if (number == ENOENT) {
        trust.missing = entry;
        trust.resolved = folder;
        return;
    }
    trust.problem = trust.reason = entry + ": " + std::strerror(number);
}

// Puts a link's target in its place among the names still to walk, from "/" when the target is
// absolute; false, with the problem in `trust`, when it cannot be read or too many links were
// followed.
bool followLink(const std::string& link, int& links, std::deque<std::string>& names,
    std::string& current, PathTrust& trust)
{
    std::vector<char> target(std::size_t(PATH_MAX) + 1);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    if (length < 0 || ++links > kMaxLinks) {
        trust.problem = trust.reason = link + ": "
            + (length < 0 ? std::strerror(errno) : "too many levels of symbolic links");
        return false;
    }
    const std::string to(target.data(), std::size_t(length));
    const std::deque<std::string> more = namesOf(to);
    names.insert(names.begin(), more.begin(), more.end());
    if (to.starts_with('/'))
        current = "/";
    return true;
}

} // namespace

std::string octalMode(mode_t mode)
{
    char text[8];
    (void)std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

Distrust distrustOf(const std::string& path, const struct stat& info, const TrustRule& rule)
{
    if (!ownerIsTrusted(info.st_uid, rule.trustedOwner)) {
        std::string reason
            = path + " belongs to user " + std::to_string(info.st_uid) + ", not to root";
        return {reason,
            reason + ", so that user could replace " + rule.guarded
                + "; give it to root (chown root: " + path + ")"};
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        std::string reason = path + " can be written by "
            + ((info.st_mode & S_IWOTH) ? "every user" : "its group") + " (mode "
            + octalMode(info.st_mode) + ")";
        return {reason,
            reason + ", so others could replace " + rule.guarded
                + "; let only root write it (chmod go-w " + path + ")"};
    }
    return {};
}

PathTrust checkPathTrust(const std::string& path, const TrustRule& rule)
{
    const std::string top = rule.checkedFrom.empty() ? "/" : resolvedFolder(rule.checkedFrom);
    PathTrust trust;
    std::string current = "/";
    struct stat info = {};
    if (::lstat("/", &info) != 0) {
        trust.problem = trust.reason = "/: " + std::string(std::strerror(errno));
        return trust;
    }
    if (!checkFolder("/", info, rule, top, trust))
        return trust;
    std::deque<std::string> names = namesOf(absolutePath(path));
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            current = parentOf(current);
            continue;
        }
        const std::string next = joined(current, name);
        if (::lstat(next.c_str(), &info) != 0) {
            noteUnseen(next, current, errno, trust);
            return trust;
        }
        if (S_ISLNK(info.st_mode)) {
            // Whoever may write `current` could re-point the link: it has been checked. The
            // target is walked in its place.
            if (!followLink(next, links, names, current, trust))
                return trust;
            continue;
        }
        if (rule.endsInFile && names.empty() && !S_ISDIR(info.st_mode)) {
            const Distrust distrust = distrustOf(next, info, rule);
            trust.problem = distrust.problem;
            trust.reason = distrust.reason;
            trust.resolved = next;
            return trust;
        }
        if (!checkFolder(next, info, rule, top, trust))
            return trust;
        current = next;
    }
    trust.resolved = current;
    return trust;
}

} // namespace vilkotti
