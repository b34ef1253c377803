// Found beside start.cpp, so the include above is no upward one.
