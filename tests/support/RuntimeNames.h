// Test support shared by every test executable, which the build force-includes into
// each test source (dm_test_support): the tests name the library's runtime support
// (logging, the work queue, the conversions) unqualified, as the library's own code in
// its namespaces does. Applications never see these global names.
#pragma once

#include "Utility/DMUtility.h"
#include "Utility/Executor.h"
#include "Utility/Log.h"

using DMUtility::ByteSpan;
using DMUtility::Executor;
using DMUtility::ExecutorTask;
using DMUtility::exitFunctor;
using DMUtility::fromMultiByte;
using DMUtility::FunctionTracer;
using DMUtility::IFunctor;
using DMUtility::Log;
using DMUtility::LogContext;
using DMUtility::LogRecord;
using DMUtility::readInt16LE;
using DMUtility::readUInt32LE;
using DMUtility::sleepMs;
using DMUtility::SourceLocation;
using DMUtility::TaskQueue;
using DMUtility::toAsciiString;
using DMUtility::toMultiByte;
using DMUtility::toWString;
