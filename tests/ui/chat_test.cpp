// Text entry: the line editor's limits, character sets and auto-repeat, the chat line
// opened and closed by Enter, and the four typed commands.
#include "ui/chat.h"

#include "core/orders.h"
#include "net/client.h"
#include "net/codec.h"
#include "ui_fixture.h"

class ChatTest : public UiTest {
 protected:
  // One editing step for a key that went down in this frame.
  static std::string Edit(std::string text, const TCharSet& set, uint8_t max, uint8_t key) {
    AnyKey = 2;
    LastChar = key;
    EditText(text, set, max);
    return text;
  }
  // A line typed on the open chat line and entered.
  static void Enter(const std::string& line) {
    Tap(SDLK_RETURN, 13);
    Type(line);
    Tap(SDLK_RETURN, 13);
  }
};

TEST_F(ChatTest, EditingKeepsToTheFieldsLengthAndCharacters) {
  struct Case {
    const char* text;
    const TCharSet* set;
    uint8_t max, key;
    const char* expected;
  } cases[] = {
      {"Kestrels", &NameChars, 8, 'x', "Kestrels"},  // full: nothing until a character goes
      {"Kestrels", &NameChars, 8, 8, "Kestrel"},
      {"", &NameChars, 8, 8, ""},  // Backspace on an empty field
      {"ab", &NameChars, 8, '!', "ab"},
      {"ab", &NameChars, 8, '@', "ab@"},
      {"106", &DigitChars, 5, 'a', "106"},
      {"106", &DigitChars, 5, 8, "10"},  // Backspace works whatever the set
      {"10.0", &AddressChars, 21, ':', "10.0:"},
      {"10.0", &AddressChars, 21, '/', "10.0"},
      {"ab", &NameChars, 79, 13, "ab"},  // Enter is in no set
      {"ab", &NameChars, 79, 0, "ab"},   // a key without a character
  };
  for (const Case& c : cases)
    EXPECT_EQ(Edit(c.text, *c.set, c.max, c.key), c.expected) << c.text << " + " << int(c.key);

  // No step without a fresh key-down, nor while a key-up is the latest event.
  for (TKeyState state : {0, 1, 3, 15}) {
    std::string text = "ab";
    AnyKey = state;
    LastChar = 'c';
    EditText(text, NameChars, 8);
    EXPECT_EQ(text, "ab") << int(state);
  }
}

TEST_F(ChatTest, TheCharacterSetsHoldWhatTheFieldsAccept) {
  int names = 0, digits = 0, address = 0;
  for (int c = 0; c < 256; ++c)
    names += NameChars.Allowed[c], digits += DigitChars.Allowed[c], address += AddressChars.Allowed[c];
  EXPECT_EQ(names, 82);
  EXPECT_EQ(digits, 10);
  EXPECT_EQ(address, 65);  // a host name's 26 + 26 letters, 10 digits, '-' and '.', and ':'
  for (char c : std::string(" #%()*+-./:<>?@[\\]_`09AZaz")) EXPECT_TRUE(NameChars.Allowed[uint8_t(c)]) << c;
  for (char c : std::string("!\"$&',;=^{|}~")) EXPECT_FALSE(NameChars.Allowed[uint8_t(c)]) << c;
  for (char c : std::string(".:09-azAZ")) EXPECT_TRUE(AddressChars.Allowed[uint8_t(c)]) << c;
  for (char c : std::string("/;_ @[`{")) EXPECT_FALSE(AddressChars.Allowed[uint8_t(c)]) << c;
}

TEST_F(ChatTest, AHeldKeyTypesOnceThenEveryFrameFromThe14thFrameOn) {
  ChatActive = true;
  PushKey(SDLK_x, true, 'x');
  Frame();
  EXPECT_EQ(ChatText, "x");
  Frames(13);
  EXPECT_EQ(ChatText, "x");
  Frame();  // the 14th frame after the press
  EXPECT_EQ(ChatText, "xx");
  Frames(3);
  EXPECT_EQ(ChatText, "xxxxx");

  // Another key pressed meanwhile takes over the repeat and restarts its delay; any
  // release stops it.
  PushKey(SDLK_y, true, 'y');
  Frames(2);
  EXPECT_EQ(ChatText, "xxxxxy");
  PushKey(SDLK_x, false);
  Frames(20);
  EXPECT_EQ(ChatText, "xxxxxy");
}

TEST_F(ChatTest, EnterOpensTheLineAndEnterRunsOrSendsIt) {
  Tap(SDLK_RETURN, 13);
  EXPECT_TRUE(ChatActive);
  EXPECT_EQ(ChatText, "");  // Enter itself is never typed
  Type("hi there");
  EXPECT_EQ(ChatText, "hi there");
  Tap(SDLK_RETURN, 13);
  EXPECT_FALSE(ChatActive);
  EXPECT_EQ(ChatText, "");
  EXPECT_EQ(MessageCount, 0u);  // in single player nobody reads it

  // On a server the line enters the list behind the sender's seat byte.
  GameType = GameServer;
  LocalPlayer = 3;
  Enter("gg");
  EXPECT_EQ(MessageCount, 1u);
  EXPECT_EQ(MessageLines[0], std::string("\x03gg"));

  // An empty line just closes; a command is run and not sent.
  Tap(SDLK_RETURN, 13);
  Tap(SDLK_RETURN, 13);
  EXPECT_FALSE(ChatActive);
  Enter("-nofog");
  EXPECT_FALSE(FogEnabled);
  EXPECT_EQ(MessageCount, 1u);
}

TEST_F(ChatTest, AClientsLineGoesToTheServerAndComesBackFromIt) {
  TPeer server;
  ConnectTo(server);
  Enter("gg");
  TBytes sent;
  ASSERT_TRUE(server.Receive(sent));
  TBytes chat = {MsgChat};
  Text(chat, "gg");
  EXPECT_EQ(sent, chat);
  EXPECT_EQ(MessageCount, 0u);  // nothing is added here until the server relays it

  Enter("-nofog");  // a command is run, not sent: the next datagram is the next line
  EXPECT_FALSE(FogEnabled);
  Enter("ok");  // once the line before it has come back relayed, so that lines keep their order
  TBytes relayed = {MsgLines, 1, 0, 0, 0, 1};
  Text(relayed, std::string(1, char(LocalPlayer)) + "gg");
  server.SendTo(BoundPort(NetSocket), relayed);
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  Phase30 = 1;
  ClientTick();
  EXPECT_EQ(MessageLines[0], std::string(1, char(LocalPlayer)) + "gg");
  ASSERT_TRUE(server.Receive(sent));
  chat = {MsgChat};
  Text(chat, "ok");
  EXPECT_EQ(sent, chat);
  server.Close();
}

// A server's player reads what comes in with the chat line closed, as a client does:
// every new line, from a client or his own, stays for the timer.
TEST_F(ChatTest, NewLinesShowOnAServerWhileItsChatLineIsClosed) {
  GameType = GameServer;
  AddMessage("\x02hello");  // as the server's step adds a client's line
  Frame();
  EXPECT_EQ(MessageShowTimer, 255);
  MessageShowTimer = 3;
  Frame();
  EXPECT_EQ(MessageShowTimer, 3);  // nothing new
  Enter("hi");
  EXPECT_EQ(MessageCount, 2u);
  Frame();
  EXPECT_EQ(MessageShowTimer, 255);  // the own line too, once sent
  MessageShowTimer = 0;
  ResetMatch();  // a reset empties the list: nothing to show
  Frame();
  EXPECT_EQ(MessageShowTimer, 0);
}

TEST_F(ChatTest, KeysKeepTheirActionsWhileTyping) {
  Tap(SDLK_RETURN, 13);
  Type("1");
  EXPECT_EQ(ChatText, "1");
  EXPECT_EQ(PendingCommand(), CmdSelectGroup + 1);  // the digit also selects group 1
}

TEST_F(ChatTest, TheFourTypedCommands) {
  struct Case {
    uint8_t gameType;
    const char* line;
    bool chat;  // RunTypedCommand's answer: not a command
    uint8_t level, controller;
    bool fog, stats;
    const char* notice;  // what the player is told, "" for nothing
  } cases[] = {
      {GameSingle, "-uplvl", false, 1, ControllerHuman, true, false, "Free upgrade: level 1"},
      // the server keeps the levels
      {GameClient, "-uplvl", false, 0, ControllerHuman, true, false, "-uplvl works only where the match runs"},
      {GameClient, "-nofog", false, 0, ControllerHuman, false, false, "Fog of war off"},
      {GameServer, "-iamai", false, 0, ControllerComputer, true, false, "The computer plays your seat"},
      {GameClient, "-iamai", false, 0, ControllerHuman, true, false, "-iamai works only where the match runs"},
      {GameSingle, "-dbgp", false, 0, ControllerHuman, true, true, "Statistics allowed: Tab shows them"},
      {GameSingle, "-uplvl ", true, 0, ControllerHuman, true, false, ""},  // only the whole line counts
      {GameSingle, "-UPLVL", true, 0, ControllerHuman, true, false, ""},
      {GameSingle, "hello", true, 0, ControllerHuman, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameType = c.gameType;
    Players[1].Level = 0;
    Players[1].Controller = ControllerHuman;
    FogEnabled = true;
    StatsAllowed = false;
    ClearNotices();
    EXPECT_EQ(RunTypedCommand(c.line), c.chat);
    EXPECT_EQ(Players[1].Level, c.level);
    EXPECT_EQ(Players[1].Controller, c.controller);
    EXPECT_EQ(FogEnabled, c.fog);
    EXPECT_EQ(StatsAllowed, c.stats);
    EXPECT_STREQ(Notices[0].Timer > 0 ? Notices[0].Text : "", c.notice);
  }

  // Tab before the permission says how to get it.
  ClearNotices();
  Tap(SDLK_TAB, 9);
  EXPECT_FALSE(StatsShown);
  EXPECT_STREQ(Notices[0].Text, "Statistics: type -dbgp in the chat line first");

  // Each is a switch: a second time undoes it, and the level wraps like any level.
  GameType = GameSingle;
  RunTypedCommand("-iamai");
  RunTypedCommand("-iamai");
  EXPECT_EQ(Players[1].Controller, ControllerHuman);
  Players[1].Level = 255;
  RunTypedCommand("-uplvl");
  EXPECT_EQ(Players[1].Level, 0);

  // Withdrawing the permission while the overlay is shown leaves it shown for good.
  StatsAllowed = true;
  StatsShown = true;
  Enter("-dbgp");
  Tap(SDLK_TAB, 9);
  EXPECT_TRUE(StatsShown);
}
