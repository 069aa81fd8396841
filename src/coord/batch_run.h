#pragma once
// Batch runs: the coordinated tests of a batch file one after another, each
// with its own parameter file and its own groups of stations.

// Runs the batch file named by batch_file; the caller holds both locks.
void run_batch_file();
