#pragma once
#include <QList>
