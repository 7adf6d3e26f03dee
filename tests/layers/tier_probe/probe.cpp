int probeSymbol() { return 0; }
