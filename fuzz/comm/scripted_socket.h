// The scripted peer behind the fuzzing build's socket class (scripted_socket.cpp).
#pragma once

#include <cstddef>
#include <string>

#include "ZorvSocketConnect.h"
#include "fuzz_util.h"

struct ScriptedPeer {
  ZorvSocketConnect* socket = nullptr;  // the socket the connection made last
  std::string response;                 // what the peer answers
  size_t position = 0;
  size_t piece = 1;                     // bytes per receive
  bool connectAtOnce = true;
  bool connectPending = false;
  bool endByClose = false;  // after the answer: a close notification instead of a 0-byte read
  bool closeDue = false;
  bool sendInPieces = false;
  bool sendBlockNext = false;
  bool blockNext = false;
  bool open = false;
  int mask = 0;  // the notifications the connection selected
  std::string sent;

  void Reset(std::string answer, size_t pieceSize) {
    *this = ScriptedPeer{};
    response = std::move(answer);
    piece = pieceSize;
  }
};

extern ScriptedPeer g_peer;
