// node validate-models.js STAGE_FOLDER: runs the Khronos glTF validator on every .glb file of the
// stage folder and fails when any of them has an error. The validator's module is found through
// NODE_PATH (.ci/run installs it with npm).
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function models(folder) {
    const found = [];
    for (const entry of fs.readdirSync(folder, { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory()) found.push(...models(full));
        else if (entry.name.endsWith('.glb')) found.push(full);
    }
    return found;
}

async function main() {
    const folder = process.argv[2];
    if (!folder) {
        console.error('usage: node validate-models.js STAGE_FOLDER');
        process.exit(2);
    }
    const files = models(folder);
    let failed = 0;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), { maxIssues: 50 });
        const issues = report.issues;
        const name = path.relative(folder, file);
        if (issues.numErrors > 0) {
            failed++;
            console.log(`${name}: ${issues.numErrors} errors`);
            for (const message of issues.messages.filter((m) => m.severity === 0))
                console.log(`  ${message.code} ${message.pointer || ''}: ${message.message}`);
        } else {
            console.log(`${name}: ok (${issues.numWarnings} warnings, ${issues.numInfos} notes)`);
        }
    }
    if (files.length === 0) {
        console.log('no models found');
        process.exit(1);
    }
    console.log(`${files.length - failed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
