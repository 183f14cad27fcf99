// The game's versions of the simulation's network hooks: each hands over to the
// network code while the endpoint it needs is open.
#include "core/services.h"

#include "net/client.h"
#include "net/server.h"
#include "net/session.h"

void ClientNetworkStep() {
  if (ClientConnected) ClientTick();
}

void ServerNetworkStep() {
  if (ServerOpen) ServerTick();
}

void SendCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) { SendOrder(x1, y1, x2, y2, code); }
