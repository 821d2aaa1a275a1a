// Removal of invalid elements: a node outside 1..nbrVer, or one vertex twice in an element.
//
// Surviving elements are compacted in their order with their references and the values of every field of
// their kind (each field with its own node count; corner and edge fields included).
#pragma once

#include "lummsh/object/mesh_object.h"

// The number of elements of the kind removed; 0 for a kind without elements; 2 for a null object, with
// the message in the status.
int lum_RemoveInvalidElementsByTyp(LumObject *object, EntTyp typ, int verbose, LumStatus *status);
// The total over corners and every edge, face and volume kind of degree 1 to 4; 0 for a null object.
int lum_RemoveInvalidElements(LumObject *object, int verbose, LumStatus *status);
