#pragma once
// Every store header includes this: the window's code (src/ui, src/app) is built with
// VELMORO_WINDOW_SIDE, and so cannot include any of them. The window asks the editing session,
// which words what the store did; it never reads or writes a file itself.

#ifdef VELMORO_WINDOW_SIDE
#error "The window never touches files: ask the editing session (src/editing) instead."
#endif
