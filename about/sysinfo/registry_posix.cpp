// Where there is no Windows registry, the registry is an export file chosen at build time.
#include "about/sysinfo/registry.h"
#include "about/sysinfo/registry_file.h"

#ifndef VILKOTTI_REGISTRY_FILE
#error "VILKOTTI_REGISTRY_FILE must name the registry export file"
#endif

namespace about {

std::unique_ptr<Registry> makeSystemRegistry()
{
    return std::make_unique<RegistryFile>(VILKOTTI_REGISTRY_FILE);
}

} // namespace about
