#pragma once
// Test fakes of the platform services (filled in by the reader tests).
