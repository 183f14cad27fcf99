// Host name lookups.
#include "net/lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

namespace {

// The one place where a lookup's thread meets the game's: everything here is read and
// written under the lock. Each lookup started has its own number; a thread whose
// number is no longer the slot's was dropped, and its answer goes nowhere.
struct TLookUpSlot {
  pthread_mutex_t Lock;
  uint32_t Number;
  uint8_t State;
  uint32_t Host;
};
TLookUpSlot Slot = {PTHREAD_MUTEX_INITIALIZER, 0, LookUpNone, 0};

// What a lookup's thread owns: its own copy of the name, since the game may start
// another lookup, or end, while this one still waits for the system's answer.
struct TLookUpJob {
  std::string Name;
  uint32_t Number;
};

void* LookUpAway(void* argument) {
  TLookUpJob* job = static_cast<TLookUpJob*>(argument);
  uint32_t host = 0;
  const bool found = LookUpHost(job->Name, host);
  pthread_mutex_lock(&Slot.Lock);
  if (Slot.Number == job->Number) {
    Slot.State = found ? LookUpFound : LookUpMissing;
    Slot.Host = host;
  }
  pthread_mutex_unlock(&Slot.Lock);
  delete job;
  return nullptr;
}

}  // namespace

bool LookUpHost(const std::string& name, uint32_t& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;  // the endpoint speaks IPv4 only
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  host = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

void StartLookUp(const std::string& name) {
  pthread_mutex_lock(&Slot.Lock);
  Slot.Number += 1;
  TLookUpJob* job = new TLookUpJob{name, Slot.Number};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);  // nobody waits for it
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, LookUpAway, job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) delete job;
  // A system that cannot start a thread just now finds no host this time.
  Slot.State = started ? LookUpWaiting : LookUpMissing;
  pthread_mutex_unlock(&Slot.Lock);
}

void CancelLookUp() {
  pthread_mutex_lock(&Slot.Lock);
  Slot.Number += 1;
  Slot.State = LookUpNone;
  pthread_mutex_unlock(&Slot.Lock);
}

bool LookUpPending() {
  pthread_mutex_lock(&Slot.Lock);
  const bool pending = Slot.State != LookUpNone;
  pthread_mutex_unlock(&Slot.Lock);
  return pending;
}

uint8_t TakeLookUp(uint32_t& host) {
  pthread_mutex_lock(&Slot.Lock);
  const uint8_t state = Slot.State;
  if (state == LookUpFound) host = Slot.Host;
  if (state != LookUpWaiting) Slot.State = LookUpNone;
  pthread_mutex_unlock(&Slot.Lock);
  return state;
}
