/*
 * Supplies the default own name, from the environment variable where the build may see it, else
 * from the system's account entry.
 */
#include "Quirewell/model/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "core/intl/Locale.h"
#include "core/intl/Unicode.h"

namespace quirewell::Prefs {

std::string defaultMeName(const BuildEnvironment& environment) {
    if (auto name = environment.variable("QUIREWELL_ME_NAME")) return *name;
    return accountFullName();
}

std::string defaultMeName() { return defaultMeName(BuildEnvironment::current()); }

std::string accountFullName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    // The entry's strings lie in the local buffer, so they are copied before it goes. "Full
    // Name,Room 4" yields "Full Name"; without a comma the whole field is used.
    std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    std::string full = Unicode::trimmingWhiteSpaceAndNewlines(gecos.substr(0, gecos.find(',')));
    if (!full.empty()) return full;
    return found->pw_name ? found->pw_name : "";
}

}  // namespace quirewell::Prefs
