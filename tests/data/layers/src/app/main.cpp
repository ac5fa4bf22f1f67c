#include "high/High.h"

int main() { return low(); }
