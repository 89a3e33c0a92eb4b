namespace orvo { int SharedAreaAnchor() { return 0; } }
