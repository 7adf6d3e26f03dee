// Built only by the layer test: headless code that includes a screen header.
// The build must stop at the UI guard.
#include "app/ui/framework/Navigator.h"
