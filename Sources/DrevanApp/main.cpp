// DrevanApp: the build's own update settings, then the app.
#include "DrevanApp/AppEntry.h"

int main(int argc, char** argv) {
    return drevan::runDrevanApp(argc, argv, {});
}
