// A look at a settings file without writing to it: every value copied into an
// in-memory store. For reading a save another game holds (`slotgame --history`
// beside a running game): the file is opened read-only, never created, never
// moved aside, and nothing written to the copy reaches it.
#pragma once

#include <memory>
#include <string>

#include "engine/base/SettingsStoreMemory.h"

namespace eng {

// The values of the settings file at `path`; nullptr (and why, in `error`) when
// it cannot be read.
std::unique_ptr<MemorySettingsStore> readSettingsSnapshot(std::string const& path, std::string* error = nullptr);

} // namespace eng
