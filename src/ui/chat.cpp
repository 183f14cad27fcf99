// Text entry, chat and typed commands.
#include "ui/chat.h"

#include <initializer_list>

#include "core/messages.h"
#include "core/state.h"
#include "net/client.h"
#include "net/transport.h"
#include "ui/keys.h"
#include "ui/notices.h"

namespace {

struct TCharRange {
  uint8_t First, Last;
};

constexpr TCharSet MakeCharSet(std::initializer_list<TCharRange> ranges) {
  TCharSet set{};
  for (const TCharRange& r : ranges)
    for (int c = r.First; c <= r.Last; ++c) set.Allowed[c] = true;
  return set;
}

// The server's address: a host name or a numeric address, a colon and the port.
constexpr TCharSet MakeAddressChars() {
  TCharSet set{};
  for (int c = 0; c < 256; ++c) set.Allowed[c] = HostNameChar(uint8_t(c)) || c == ':';
  return set;
}

constexpr uint8_t Backspace = 8;
constexpr uint8_t Enter = 13;

bool EnterPressed() { return LastChar == Enter && AnyKey == 2; }

uint32_t LinesSeen = 0;  // MessageCount when HandleChat last looked

// A line that came in since the last frame stays on screen for a while, whoever added
// it: a client's from the server, a server's own player's from its clients or himself.
void ShowNewLines() {
  // A count that changed otherwise than to 0 (a reset) means new lines, also when a
  // reset came in between.
  if (MessageCount != LinesSeen && MessageCount > 0) MessageShowTimer = 255;
  LinesSeen = MessageCount;
}

}  // namespace

// No ! " $ & ' , ; = ^ { | } ~: none of them can reach a name or a chat line.
const TCharSet NameChars =
    MakeCharSet({{32, 32}, {35, 35}, {37, 37}, {40, 43}, {45, 58}, {60, 60}, {62, 93}, {95, 122}});
const TCharSet DigitChars = MakeCharSet({{48, 57}});
const TCharSet AddressChars = MakeAddressChars();

bool ChatActive = false;
std::string ChatText;

void EditText(std::string& text, const TCharSet& allowed, uint8_t maxLength) {
  // A fresh key-down acts once; a key held past the threshold acts every frame.
  if (AnyKey != 2 && AnyKey <= KeyRepeatThreshold) return;
  const uint8_t c = allowed.Allowed[LastChar] ? LastChar : 0;
  if (LastChar == Backspace) {
    if (!text.empty()) text.pop_back();
  } else if (text.size() < maxLength && c != 0) {
    text.push_back(char(c));
  }
}

void HandleChat() {
  ShowNewLines();
  if (!ChatActive) {
    if (EnterPressed()) ChatActive = true;
    return;
  }
  EditText(ChatText, NameChars, ChatLength);
  if (!EnterPressed()) return;
  if (!ChatText.empty() && RunTypedCommand(ChatText)) {
    // A client's line comes back relayed by the server; a server adds it itself; in
    // single player there is nobody to read it.
    if (GameType == GameClient)
      SendChatLine(ChatText);
    else if (GameType == GameServer)
      AddMessage(std::string(1, char(LocalPlayer)) + ChatText);
  }
  CloseChat();
}

void CloseChat() {
  ChatText.clear();
  ChatActive = false;
}

bool RunTypedCommand(const std::string& line) {
  TPlayer& me = Players[LocalPlayer];
  if (line == "-uplvl") {
    if (GameType != GameClient) {
      me.Level += 1;  // free, and wraps past 255 like any level
      AddNoticef("Free upgrade: level %u", unsigned(me.Level));
    } else {
      AddNotice("-uplvl works only where the match runs");
    }
  } else if (line == "-nofog") {
    FogEnabled = !FogEnabled;  // this machine's view only
    AddNotice(FogEnabled ? "Fog of war on" : "Fog of war off");
  } else if (line == "-iamai") {
    if (GameType != GameClient) {
      me.Controller = me.Controller == ControllerHuman ? ControllerComputer : ControllerHuman;
      AddNotice(me.Controller == ControllerComputer ? "The computer plays your seat" : "You play your seat again");
    } else {
      AddNotice("-iamai works only where the match runs");
    }
  } else if (line == "-dbgp") {
    StatsAllowed = !StatsAllowed;
    AddNotice(StatsAllowed ? "Statistics allowed: Tab shows them" : "Statistics off");
  } else {
    return true;
  }
  return false;
}
