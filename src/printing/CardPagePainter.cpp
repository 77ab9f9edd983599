#include "printing/CardPagePainter.h"
