// Anchors the test support library; its doubles are header-only.
