#!/bin/sh
# Stands in for a companion program: leaves a marker named after itself in the data directory.
echo "$(basename "$0")" > "$(basename "$0").ran"
