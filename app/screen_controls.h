// Every control of every screen, made once by the first frame, hidden and appended to gRootControls in a fixed
// order: the mouse goes to them first to last and the first to take it wins; drawing goes last to first, so an
// earlier control lies on top. The screen switch shows a screen's controls by name.
#pragma once

void BuildScreenControls();
