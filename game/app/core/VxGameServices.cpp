#include "VxGameServices.h"

namespace {

VxGameServices g_inert;
VxGameServices* g_installed = nullptr;

} // namespace

VxGameServices& VxGameServices::get()
{
    return g_installed ? *g_installed : g_inert;
}

void VxGameServices::install(VxGameServices* services)
{
    g_installed = services;
}
