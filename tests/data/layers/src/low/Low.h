#pragma once
// Of the lower layer.
int low();
