/*
 * Creates presence clients through an installable factory; create() returns nullptr while none is
 * installed.
 */
#include "platform/Presence.h"

namespace {

Presence::Factory &factory()
{
    static Presence::Factory installed;
    return installed;
}

} // namespace

std::unique_ptr<Presence> Presence::create()
{
    if (factory())
        return factory()();
    return nullptr;
}

void Presence::setFactory(Factory f)
{
    factory() = std::move(f);
}
