// The remote debugger link: a debugger server that an external tool logs into to pause, resume and
// step bytecode, set breakpoints, evaluate watches and read the game's state. It is opened only when
// the "-debugger <port>" option asks for it, listens on 127.0.0.1 only, and admits a client only with
// the run's random token (printed on the output console at start-up). Requests are handled on the main
// thread from Debug_Update and Debug_WaitWhilePaused, and by the poll thread while a modal dialog
// blocks the frame loop.
#pragma once

#include "runner/Core/Core_RunState.h"

#include <cstdint>

class CDebugWriter;
class qvSocket;

// The start-up step: opens the server when asked for. False when it was asked for and failed.
bool Debug_InitRemoteInterface();
void Debug_ShutdownRemoteInterface();
// Set at start-up by "-debugwait": the first room starts only once the debugger resumes the game.
bool Debug_WaitingForDebugger();

// Once per frame (and from the interpreter's periodic check): polls the server with the breakpoints
// taken out, starts the waiting first room once resumed, pings, and counts the frame's rate.
void Debug_Update();
// The interpreter's stop: waits while paused, answering requests. True when the debugger asked for a
// step, false when it resumed or went away.
bool Debug_WaitWhilePaused();
int64_t Debug_LastPollTime();

void Debug_StartBackgroundPoll();
void Debug_StopBackgroundPoll();

void Debug_SetConnected(bool connected);
bool Debug_IsConnected();
void Debug_SetPaused(bool paused);
void Debug_ClearBreakpoints();
void Debug_DestroyPingSocket();
// Frame rate of the frame just run, for the status reply's average.
void Debug_AddFrameRate(float fps);

// The last error report's text, sent with the next frame block.
void Debug_SetPendingError(const char* text);

// Pieces of the frame block the interpreter's writer takes from the link.
void Debug_WriteConsoleText(CDebugWriter* w);
void Debug_WriteIdTable(CDebugWriter* w, bool asked);
void Debug_WritePendingMessage(CDebugWriter* w);

// One whole request from a logged-in client (its header included); the reply, if any, is sent on it.
void ProcessDebugPacket(qvSocket* client, const uint8_t* packet, int32_t length);
