// Placeholder for the SDL2 key map.
