#pragma once
// The client reaches the rules and their state dump through this header.
#include "engine/render/Color.h"
#include "match/Match.h"
#include "sim/SimRunner.h"
