// Placeholder for the SDL2 window backend.
