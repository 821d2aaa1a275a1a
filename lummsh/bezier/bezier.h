// Bézier form of elements: conversion, evaluation, subdivision, bounds, degree elevation.
#pragma once

#include "lummsh/bezier/bezier_builtin.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/bezier/bezier_evaluation.h"
#include "lummsh/bezier/bezier_subdivision.h"
#include "lummsh/bezier/degree_elevation.h"
#include "lummsh/bezier/element_evaluation.h"
