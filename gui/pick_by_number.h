// Picking by typed number: the commands of the bottom bar's "Input" line.
//
// The bar holds a combo "Pick" whose entries carry a draw type (-1 for "Picking") and the line edit "Input".
// On Return the bar hands the typed text to `lumValidRegExp`, which reads it and runs one of three commands
// of the viewer's typed pick (viewer/typed_pick.h) on the viewer of the bar's main window (the bar's Qt
// parent):
// - an integer n >= 1: entity n of the chosen kind is picked as if it had been clicked (volume elements and
//   polyhedra are first shown as faces);
// - a text containing "ref": the drawables of the chosen kind whose reference is in the list that follows
//   ("ref 1,3-5") are highlighted;
// - a text containing "ver": the vertex of the first number that follows is picked and its ball is listed.
// The warnings of the pick are shown in message boxes. A text that is none of the three is refused with
//   "  %% WARNING: Input: \"<text>\" is not an entity number (1 or more), \"ref <list>\" or
//    \"ver <vertex>\", nothing picked \n"
// (one line, the text cut as lumShownText cuts it; an empty text clears the highlights and says nothing), a
// list that is not one with the typed list reader's refusal (viewer/typed_list.h), and a "ver" vertex
// outside the mesh with
//   "  %% WARNING: Input: vertex <n> is not a number from 1 to <vertices>, nothing picked \n"
// Everything runs on the GUI thread; console output goes through lum_Printf, and each refusal is also a line
// of the window's terminal pane (viewer/typed_refusal.h). Texts are cut to 2047 bytes.
#pragma once

#include "viewer/typed_pick.h"

#include <QString>

class QWidget;
struct LumObject;

// What the bar's slot `validRegExp` runs on Return. `bar` is the bottom bar (its parent the main window; it
// gets the keyboard focus back), `object` its mesh object, `text` the "Input" text and `comboPickType` the
// draw type of the Pick combo's current entry. `*pickNumber` receives the typed number (0 when the text is
// not an integer) and, when the bar has a main window, `*pickType` the combo's draw type.
void lumValidRegExp(QWidget *bar, LumObject *object, const QString &text, int comboPickType, int *pickType,
                    int *pickNumber);

// Picks entity `pickNumber` of draw type `pickType` as if it had been clicked (the bar's findElemFromNum,
// also run by the viewer's element picking with the Vertex type).
void lumFindElemFromNum(QWidget *bar, LumObject *object, int pickType, int pickNumber);

// Shows volume element or polyhedron `pickNumber` of draw type `pickType` in the viewer.
void lumAddVolElemFromNum(QWidget *bar, LumObject *object, int pickType, int pickNumber);

// The typed text as a base-10 integer, 0 when it is not one.
int lumTypedNumber(const QString &text);
