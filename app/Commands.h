#pragma once

#include "app/AppOptions.h"

// One function per command; each returns its exit status and writes reasons to stderr.
int RunPlay(const AppOptions& options);
int RunAutoplay(const AppOptions& options);
int RunCheck(const AppOptions& options);
int RunSchema(const AppOptions& options);
int RunDumpLevel(const AppOptions& options);
int RunPreview(const AppOptions& options);
int RunShowcase(const AppOptions& options);
int RunReplay(const AppOptions& options);
