#!/bin/bash
# One billion paid spins as a 64-task array, 16 streams per task.
#SBATCH --job-name=eggline-sim
#SBATCH --array=1-64
#SBATCH --cpus-per-task=16
#SBATCH --time=02:00:00
#SBATCH --output=results/slurm-%A_%a.log
set -euo pipefail
mkdir -p results
eggline-sim --spins 1000000000 --threads 1024 --seed 2026 \
  --shard "${SLURM_ARRAY_TASK_ID}/64" --json --no-progress > "results/part-${SLURM_ARRAY_TASK_ID}.json.tmp"
mv "results/part-${SLURM_ARRAY_TASK_ID}.json.tmp" "results/part-${SLURM_ARRAY_TASK_ID}.json"
