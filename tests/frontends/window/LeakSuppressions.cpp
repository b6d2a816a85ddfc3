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
           // The SVG reader of SDL_image keeps a few bytes of a file it refuses;
           // only the tests of the picture files make it refuse one.
           "leak:PictureAssetsTest.cpp\n";
}
