#include "printing/PrintLayouts.h"
