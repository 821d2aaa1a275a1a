// The dispatch of lumoq4 on its first argument, done before any GUI application object exists: the help
// texts, the command-line tools and the argument checks of every mode run here with no display. What needs
// a window comes back as a start request that main carries out once the application object exists.
#pragma once

#include "app/command_line.h"

#include <string>

enum class LumStartKind {
  Exit,        // done: exit with exitCode
  EmptyWindow, // no argument: one empty main window
  Windows,     // "-in": one main window per mesh
  Movie,       // "-movie": the movie list with the state file stateName
  Sequence,    // "-seq": the mesh of window.in with the sequence list listName
  Images,      // "-images": the images list listName
  Demo,        // "-demo": the basic demo scene, then the event loop
  DemoFull,    // "-demofull": the full demo scene, then the event loop
  PolygonsDemo // "-poly": the polygon demo scene, then the event loop
};

struct LumStartRequest {
  LumStartKind kind = LumStartKind::Exit;
  int exitCode = 0;
  LumWindowArgs window;    // Windows and Sequence
  std::string listName;    // Sequence and Images
  std::string stateName;   // Movie
  bool stateGiven = false; // Movie: stateName comes from "-state"
};

LumStartRequest lumDispatch(int argc, char **argv);
