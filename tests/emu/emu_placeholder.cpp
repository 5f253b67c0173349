// Keeps the emulation libraries non-empty while their pieces are added.
