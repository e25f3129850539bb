#include "game/progress.h"

// The hall-of-fame screen's labels belong to the widget toolkit, which is not in the build yet.
void ShowHallOfFameLabels(TProgress&) {}
