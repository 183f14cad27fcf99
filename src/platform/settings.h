// The user settings kept between runs in the text file "cfg" in the working
// folder: read first at start-up, written first at shutdown. The variables belong to
// the modules that use them; this module only reads and writes them.
#pragma once

#include <string>

void LoadSettings();
// Writes one line per setting; an error ends the program with a non-zero status.
void SaveSettings();
// "key=value": the key before the first "=", the value after it.
void ApplySettingLine(const std::string& line);
// Sets the variable of a known key; an unknown or empty key is ignored.
void ApplySetting(const std::string& key, const std::string& value);
