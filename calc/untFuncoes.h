#pragma once
// Shared calculation routines and helpers.
