// The start-up banner of lumoq4 (build date and time in a box), printed by the help texts, the modes named
// without arguments and the first frame of the first window.
#pragma once

void lumPrintBanner();
