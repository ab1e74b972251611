#include "settings/SettingsFile.h"

namespace zindara {

struct SettingsFile::Section {};

SettingsFile::SettingsFile(const std::string& fileName, bool) : path_(fileName) {}
SettingsFile::~SettingsFile() = default;
void SettingsFile::SetKey(std::uint8_t key) { scrambleKey_ = key; }
void SettingsFile::Load() { held_ = true; }
void SettingsFile::Save() { held_ = false; }
std::string SettingsFile::GetString(const char*, const char*, const char* d, std::size_t) {
    return d != nullptr ? d : "";
}
void SettingsFile::SetString(const char*, const char*, const char*) {}
std::int32_t SettingsFile::GetInt(const char*, const char*, std::int32_t d) { return d; }
void SettingsFile::SetInt(const char*, const char*, std::int32_t) {}
int SettingsFile::GetFlag(const char*, const char*, int d) { return d; }
void SettingsFile::SetFlag(const char*, const char*, int) {}

}  // namespace zindara
