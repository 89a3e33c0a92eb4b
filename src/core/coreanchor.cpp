namespace orvo { int CoreAreaAnchor() { return 0; } }
