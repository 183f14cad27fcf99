// kestrune --find: the servers that answer within two seconds, one line each or as
// JSON, for a player at a terminal or a program. It owns nothing; the finder
// (net/finder.h) keeps what was heard.
#pragma once

#include "app/cmdline.h"

// Asks, listens for two seconds and prints what answered on standard output. Returns
// the program's exit status: 0 when a server answered, 1 when none did or the finder
// could not open its socket (the reason on standard error).
int FindServers(const TCommandLine& line);
