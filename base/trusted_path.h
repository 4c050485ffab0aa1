// Whether only the administrator could have put what is at a path (plain C++, POSIX only), as
// sshd's StrictModes: every folder from "/" down to the deepest one that exists, each folder that
// holds a symbolic link on the way and each folder the link leads through, must belong to root
// and be writable by nobody else. Used for the sign-in password setting and the System Info
// registry file.
#pragma once

#include <string>

#include <sys/stat.h>

namespace vilkotti {

struct TrustRule
{
    // The one user besides root who may own what is checked: root (0). A test that keeps its
    // files in a folder of its own trusts itself.
    unsigned trustedOwner = 0;
    // The highest folder that is checked; "" checks every one from "/". A test checks from its
    // own scratch folder down.
    std::string checkedFrom;
    // What someone else could replace, for the messages: "the setting", "the registry file".
    std::string guarded = "the setting";
    // The path names a file (checked as the folders are), not a folder.
    bool endsInFile = false;
};

struct PathTrust
{
    // Why someone other than the trusted owners could change what is at the path, with the fix;
    // "" when nobody could. Also a part of the path that is not a folder or cannot be looked at.
    std::string problem;
    // The same in a few words, the folder and what is wrong with it, for a user to pass on.
    std::string reason;
    // The first part of the path that does not exist ("" when the whole path does). Every
    // folder above it has been checked.
    std::string missing;
    // The path with every link resolved, as far as it exists.
    std::string resolved;
    // The highest checked folder on the way that other users cannot search (enter), "" when
    // there is none; its mode is in `unsearchableMode`.
    std::string unsearchable;
    mode_t unsearchableMode = 0;
};

// Walks `path` (a relative one from the working folder) as the system resolves it, checking
// every folder it passes. Never throws but for lack of memory.
PathTrust checkPathTrust(const std::string& path, const TrustRule& rule);

// Why someone other than the trusted owners could write an entry.
struct Distrust
{
    std::string reason; // "/etc belongs to user 1000, not to root"; "" when nobody else could
    std::string problem; // the reason, what others could do, and the fix
};

// The distrust of the entry `info` at `path`. In a user namespace that maps neither the
// machine's root nor the overflow id, an owner shown as the overflow id is one that nobody
// inside can act as (the machine's root, for /etc), and counts as root.
Distrust distrustOf(const std::string& path, const struct stat& info, const TrustRule& rule);

// The mode as four octal digits: "0755".
std::string octalMode(mode_t mode);

} // namespace vilkotti
