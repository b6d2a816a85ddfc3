// Leaks the sanitizer build must not blame on the game: the graphics drivers
// that SDL loads for its offscreen video keep some state until the process
// ends. The fixture keeps those libraries loaded, so that the reports can
// name them (see SdlFixture.h).
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libd3d12.so\n"
           "leak:libdrm.so\n"
           "leak:libLLVM\n"
           // The SVG reader of SDL_image keeps 16 bytes of a file it refuses;
           // only PictureRefusalTest makes it refuse one. Only that one
           // function: a leak of the game's own loader still shows. SDL_image
           // has no frame pointers, so the function is seen only with the
           // slow unwinder, which that test runs with.
           "leak:IMG_LoadSizedSVG_RW\n";
}
