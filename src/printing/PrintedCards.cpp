#include "printing/PrintedCards.h"
