// A spectator's side of a live match: the machine asks the server to watch every 30
// ticks, takes the seats and the match's start and end from its answers, and copies the
// whole unit table from its spectator states; it sends no order. This module owns the
// server's answer; the view chosen and its fog are the front end's.
#pragma once

#include <string>

extern bool WatchAdmitted;        // the server has admitted this machine since the connection began
extern std::string WatchRefusal;  // why the server refused it last, empty while admitted or unanswered

// The connection to watch begins afresh: unanswered, nothing refused.
void ResetWatcher();
// The spectator's network step, early in every tick, in place of the client's.
void WatcherTick();
